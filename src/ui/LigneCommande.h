// The program's command line: the port to start with and the table file to open.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class JournalLigne;

struct OptionsLancement {
    // --port NOM: the name the port box shows once the port list is filled, instead of the one
    // the listing leaves there.
    std::optional<QString> port;
    // The table file named after the options; empty when none is named.
    QString fichier;
    // --journal FICHIER: every byte of the exchanges, from the program's start (line_journal.h).
    std::shared_ptr<JournalLigne> journal{};
};

// Reads the command line `arguments` (the program's name first). --help and --version are
// answered, and a command line that makes no sense is refused, on the terminal: both end the
// program, with exit code 0 and 1. Needs the application object, whose translation gives Qt's
// own texts in French. A journal that cannot be created is refused the same way, before the
// window opens.
OptionsLancement LireLigneCommande(const QStringList &arguments);
// Answers --help and --version as LireLigneCommande does, and ends the program, when a command
// line that makes sense asks for one of them; returns otherwise. Needs only a QCoreApplication,
// so that they are answered without a display.
void RepondreAideOuVersion(const QStringList &arguments);
