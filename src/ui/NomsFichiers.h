// File names between the system and the window: on Linux a name is bytes that need not be
// UTF-8, and such a name must still reach the open unchanged (see file_name.h).
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class QUrl;

// The program's arguments as the window handles them: on Linux each one's bytes kept, on
// Windows the system's own text. Call once the application object has taken its own options
// out of argv.
QStringList ArgumentsDuProgramme(int argc, char **argv);

// The local file a URL names, with its bytes kept on Linux; empty when it names none.
QString FichierDeUrl(const QUrl &url);

// The name as file_access.h takes it: on Linux its bytes, on Windows UTF-8.
std::string NomSysteme(const QString &chemin);

// The name as a box shows it: the system's separators, and U+FFFD for a byte that is not text.
QString NomAffiche(const QString &chemin);
