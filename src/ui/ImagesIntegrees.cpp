#include "ImagesIntegrees.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include <cstddef>

namespace
{

// A value's bytes in memory order, each as its low then its high hexadecimal digit: how
// QPixmap writes the numbers of its cache keys.
template <typename Nombre> QString Hexadecimal(Nombre valeur)
{
    static constexpr char chiffres[] = "0123456789abcdef";
    QString texte;
    const auto *octet = reinterpret_cast<const unsigned char *>(&valeur);
    for (std::size_t i = 0; i < sizeof valeur; ++i) {
        texte += QLatin1Char(chiffres[octet[i] & 0xf]);
        texte += QLatin1Char(chiffres[octet[i] >> 4]);
    }
    return texte;
}

// The key under which QPixmap(chemin) keeps the file's picture: its path, the time it was
// written, its size and the kind of pixmap (0, a plain one).
QString CleDuFichier(const QString &chemin)
{
    const QFileInfo fichier(chemin);
    return QStringLiteral("qt_pixmap") + fichier.absoluteFilePath() +
           Hexadecimal(static_cast<quint32>(fichier.lastModified().toSecsSinceEpoch())) +
           Hexadecimal(static_cast<quint64>(fichier.size())) + Hexadecimal(quint32{0});
}

} // namespace

QImage ImagePng(const QString &chemin)
{
    QImageReader lecteur(chemin, "png");
    lecteur.setAutoDetectImageFormat(false);
    return lecteur.read();
}

void MettreEnCacheLeCadreDeGroupe()
{
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        return;
    const QString chemin =
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    const QImage image = ImagePng(chemin);
    if (!image.isNull())
        QPixmapCache::insert(CleDuFichier(chemin), QPixmap::fromImage(image));
}
