/*
 * Reads the command line with QCommandLineParser through Lecteur, which declares the options and
 * answers --help and --version. RepondreAideOuVersion only answers those two and ignores a line
 * that does not parse. LireLigneCommande refuses a bad line, two files or a journal that cannot be
 * created. Every refusal is written to stderr and ends the process with a failure code.
 */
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

// Never returns: writes "name : reason" to stderr and ends the process with EXIT_FAILURE.
[[noreturn]] void Refuser(const QString &raison)
{
    std::fputs(
        qPrintable(QStringLiteral("%1 : %2\n").arg(QCoreApplication::applicationName(), raison)),
        stderr);
    std::exit(EXIT_FAILURE);
}

// The program's options, and --help and --version answered when the command line asks for them.
struct Lecteur {
    Lecteur();
    void repondre();

    QCommandLineParser lecteur;
    // Declared as plain options rather than Qt's help and version options, so that their
    // descriptions are the program's French ones.
    const QCommandLineOption aide{{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide.")};
    const QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Affiche la version du programme.")};
    const QCommandLineOption port{
        QStringLiteral("port"),
        QStringLiteral("Met NOM dans la boîte Port au démarrage, une fois la liste des ports "
                       "remplie (par exemple ttyUSB0)."),
        QStringLiteral("NOM")};
    const QCommandLineOption journal{
        QStringLiteral("journal"),
        QStringLiteral("Écrit dans FICHIER chaque octet envoyé et reçu par la liaison série, avec "
                       "son port et son heure en millisecondes depuis le démarrage."),
        QStringLiteral("FICHIER")};
};

Lecteur::Lecteur()
{
    // The version comes from a build-time macro, and showVersion prints it.
    QCoreApplication::setApplicationVersion(QStringLiteral(VELDRA_VERSION));
    lecteur.setApplicationDescription(
        QStringLiteral("Lit, modifie et écrit la table des PWM des micro-pas d'un contrôleur "
                       "VELDRA par une liaison série."));
    // Qt's own --help and --version are described in English whatever the translation: the
    // program describes its own.
    lecteur.addOptions({aide, version, port, journal});
    lecteur.addPositionalArgument(
        QStringLiteral("fichier"),
        QStringLiteral("Une table de PWM enregistrée par « Sauvegarder », à ouvrir au démarrage."),
        QStringLiteral("[fichier]"));
}

void Lecteur::repondre()
{
    if (lecteur.isSet(aide)) {
        // "Utilisation :", as veldrapwm-cli says it, also where Qt's French translation is not
        // installed.
        QString texte = lecteur.helpText();
        // Example: "Usage: prog [options]" becomes "Utilisation : prog [options]"; 7 is the length
        // of "Usage: ".
        if (texte.startsWith(QLatin1String("Usage: ")))
            texte.replace(0, 7, QStringLiteral("Utilisation : "));
        texte.replace(QLatin1String("\nOptions:\n"), QLatin1String("\nOptions :\n"));
        texte.replace(QLatin1String("\nArguments:\n"), QLatin1String("\nArguments :\n"));
        // The help is printed by the program itself, since the text was edited, and the process
        // then ends with success.
        std::fputs(qPrintable(texte), stdout);
        std::exit(EXIT_SUCCESS);
    }
    if (lecteur.isSet(version))
        lecteur.showVersion();
}

} // namespace

void RepondreAideOuVersion(const QStringList &arguments)
{
    Lecteur lecture;
    // A line that fails to parse is ignored here and left for LireLigneCommande to refuse.
    if (lecture.lecteur.parse(arguments))
        lecture.repondre();
}

OptionsLancement LireLigneCommande(const QStringList &arguments)
{
    Lecteur lecture;
    QCommandLineParser &lecteur = lecture.lecteur;
    if (!lecteur.parse(arguments))
        Refuser(lecteur.errorText());
    // Parse errors are refused before --help or --version is answered.
    lecture.repondre();
    const QStringList fichiers = lecteur.positionalArguments();
    if (fichiers.size() > 1)
        Refuser(QStringLiteral("un seul fichier à la fois, pas %1.").arg(fichiers.size()));

    OptionsLancement options;
    if (lecteur.isSet(lecture.port))
        options.port = lecteur.value(lecture.port);
    if (!fichiers.isEmpty())
        options.fichier = fichiers.constFirst();
    if (lecteur.isSet(lecture.journal)) {
        const QString nom = lecteur.value(lecture.journal);
        // The journal is created now, so a refusal ends the program before any window opens.
        options.journal = std::make_shared<JournalLigne>(NomSysteme(nom));
        if (const auto &refus = options.journal->Refus())
            Refuser(QString::fromStdString(textes::EnregistrementImpossible(
                NomAffiche(nom).toStdString(), textes::EnPhrase(*refus))));
    }
    return options;
}
