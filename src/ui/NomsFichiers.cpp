#include "NomsFichiers.h"

#include "file_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

QStringList ArgumentsDuProgramme(int argc, char **argv)
{
#ifdef Q_OS_WIN
    // Qt reads them from the system as UTF-16; argv is in the code page and loses characters.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return QCoreApplication::arguments();
#else
    // Qt decodes them as UTF-8 and turns every other byte into U+FFFD, for good.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromStdU16String(NomDepuisOctets(argv[i]));
    return arguments;
#endif
}

QString FichierDeUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
#ifdef Q_OS_WIN
    return url.toLocalFile();
#else
    // A file on another host keeps Qt's "//host/path" form.
    if (!url.host().isEmpty())
        return url.toLocalFile();
    // The path's bytes, percent-encoded: a byte that is not UTF-8 stays encoded in the URL,
    // where toLocalFile would make it U+FFFD.
    const QByteArray octets =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return QString::fromStdU16String(NomDepuisOctets(
        std::string_view(octets.constData(), static_cast<std::size_t>(octets.size()))));
#endif
}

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
