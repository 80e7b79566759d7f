#include "NomsFichiers.h"

#include "file_name.h"

#include <QDir>

std::string NomSysteme(const QString &chemin)
{
#ifdef Q_OS_WIN
    return chemin.toStdString();
#else
    return OctetsDuNom(chemin.toStdU16String());
#endif
}

QString NomAffiche(const QString &chemin)
{
    return QString::fromStdU16String(
        NomAffichable(QDir::toNativeSeparators(chemin).toStdU16String()));
}
