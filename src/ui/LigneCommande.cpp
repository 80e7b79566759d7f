#include "LigneCommande.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void Refuser(const QString &raison)
{
    std::fputs(
        qPrintable(QStringLiteral("%1 : %2\n").arg(QCoreApplication::applicationName(), raison)),
        stderr);
    std::exit(EXIT_FAILURE);
}

} // namespace

OptionsLancement LireLigneCommande(const QStringList &arguments)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(VELDRA_VERSION));

    QCommandLineParser lecteur;
    lecteur.setApplicationDescription(
        QStringLiteral("Lit, modifie et écrit la table des PWM des micro-pas d'un contrôleur "
                       "VELDRA par une liaison série."));
    // Qt's own --help and --version are described in English whatever the translation.
    const QCommandLineOption aide({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Affiche la version du programme."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Met NOM dans la boîte Port au démarrage, une fois la liste des ports "
                       "remplie (par exemple ttyUSB0)."),
        QStringLiteral("NOM"));
    lecteur.addOptions({aide, version, port});
    lecteur.addPositionalArgument(
        QStringLiteral("fichier"),
        QStringLiteral("Une table de PWM enregistrée par « Sauvegarder », à ouvrir au démarrage."),
        QStringLiteral("[fichier]"));

    if (!lecteur.parse(arguments))
        Refuser(lecteur.errorText());
    if (lecteur.isSet(aide)) {
        // "Utilisation :", as veldrapwm-cli says it, also where Qt's French translation is not
        // installed.
        QString texte = lecteur.helpText();
        if (texte.startsWith(QLatin1String("Usage: ")))
            texte.replace(0, 7, QStringLiteral("Utilisation : "));
        texte.replace(QLatin1String("\nOptions:\n"), QLatin1String("\nOptions :\n"));
        texte.replace(QLatin1String("\nArguments:\n"), QLatin1String("\nArguments :\n"));
        std::fputs(qPrintable(texte), stdout);
        std::exit(EXIT_SUCCESS);
    }
    if (lecteur.isSet(version))
        lecteur.showVersion();
    const QStringList fichiers = lecteur.positionalArguments();
    if (fichiers.size() > 1)
        Refuser(QStringLiteral("un seul fichier à la fois, pas %1.").arg(fichiers.size()));

    OptionsLancement options;
    if (lecteur.isSet(port))
        options.port = lecteur.value(port);
    if (!fichiers.isEmpty())
        options.fichier = fichiers.constFirst();
    return options;
}
