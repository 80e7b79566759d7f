#include "LigneCommande.h"

#include "NomsFichiers.h"
#include "file_texts.h"
#include "line_journal.h"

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
    const QCommandLineOption journal(
        QStringLiteral("journal"),
        QStringLiteral("Écrit dans FICHIER chaque octet envoyé et reçu par la liaison série, avec "
                       "son port et son heure en millisecondes depuis le démarrage."),
        QStringLiteral("FICHIER"));
    lecteur.addOptions({aide, version, port, journal});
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
    if (lecteur.isSet(journal)) {
        const QString nom = lecteur.value(journal);
        options.journal = std::make_shared<JournalLigne>(NomSysteme(nom));
        if (const auto &refus = options.journal->Refus())
            Refuser(QString::fromStdString(textes::EnregistrementImpossible(
                NomAffiche(nom).toStdString(), textes::EnPhrase(*refus))));
    }
    return options;
}
