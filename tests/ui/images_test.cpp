// The window's first frame and its icon, drawn from PNG pictures decoded without Qt's image
// plugins: none of them is loaded, and the pictures are those Qt's own reading gives.
#include "ApplicationTestMain.h"
#include "ImagesIntegrees.h"
#include "WindowHelpers.h"

#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QPixmapCache>
#include <QTest>

namespace
{

const QString CadreDeGroupe =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// The image plugins that the process has loaded.
QStringList GreffonsDImages()
{
    QFile carte(QStringLiteral("/proc/self/maps"));
    if (!carte.open(QIODevice::ReadOnly))
        qFatal("no /proc/self/maps");
    QStringList greffons;
    for (const QByteArray &ligne : carte.readAll().split('\n'))
        if (ligne.contains("/imageformats/"))
            greffons << QString::fromLocal8Bit(ligne.mid(ligne.lastIndexOf(' ') + 1));
    greffons.removeDuplicates();
    return greffons;
}

QImage GroupeDessine()
{
    QGroupBox groupe(QStringLiteral("Valeurs"));
    groupe.resize(120, 80);
    return groupe.grab().toImage();
}

} // namespace

class ImagesTest : public QObject
{
    Q_OBJECT

private slots:
    // First: once a plugin is loaded, it stays.
    void theWindowItsFirstFrameAndItsIconLoadNoImagePlugin()
    {
        // As the program starts.
        const auto fenetre = demarrer(
            [](TForm1 &form) { static_cast<Application *>(qApp)->imagesALaPremiereImage(&form); });
        QTRY_VERIFY(!qApp->windowIcon().isNull());
        QCOMPARE(qApp->windowIcon().availableSizes().size(), 5);
        QVERIFY(!fenetre->grab().isNull());
        QCOMPARE(GreffonsDImages(), QStringList{});
    }

    void thePicturesAreThoseQtReadsItself()
    {
        const QImage cadre = ImagePng(CadreDeGroupe);
        QVERIFY(!cadre.isNull());
        QCOMPARE(cadre, QImage(CadreDeGroupe));
        const QString icone = QStringLiteral(":/icone/32x32/apps/fr.veldrapwm.VeldraPwm.png");
        QCOMPARE(ImagePng(icone), QImage(icone));
    }

    // The frame put in the cache is the one Fusion draws from: a group box looks the same as
    // when Fusion reads the file itself.
    void aGroupBoxIsDrawnAsFromTheFile()
    {
        QPixmapCache::clear();
        const QImage deFusion = GroupeDessine();
        QPixmapCache::clear();
        MettreEnCacheLeCadreDeGroupe();
        QCOMPARE(GroupeDessine(), deFusion);
    }
};

APPLICATION_TEST_MAIN(ImagesTest)
#include "images_test.moc"
