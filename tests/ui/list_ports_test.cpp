// The port box filled from fixture device maps, in each state the box can be in.
#include "ListerPorts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// A sysfs tree whose serial ports are `ports`, each a tty with a driver behind it.
class DeviceMap
{
public:
    explicit DeviceMap(const QStringList &ports)
    {
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("bus/serial/drivers/port"));
        for (const QString &port : ports) {
            const QString device = QStringLiteral("devices/%1").arg(port);
            root.mkpath(device);
            QFile::link(root.filePath(QStringLiteral("bus/serial/drivers/port")),
                        root.filePath(device + QStringLiteral("/driver")));
            root.mkpath(QStringLiteral("class/tty/") + port);
            QFile::link(root.filePath(device),
                        root.filePath(QStringLiteral("class/tty/%1/device").arg(port)));
        }
        root.mkpath(QStringLiteral("class/tty"));
    }

    std::string root() const { return dir_.path().toStdString(); }

private:
    QTemporaryDir dir_;
};

QStringList entries(const QComboBox &box)
{
    QStringList all;
    for (int i = 0; i < box.count(); ++i)
        all << box.itemText(i);
    return all;
}

} // namespace

class ListPortsTest : public QObject
{
    Q_OBJECT

private slots:
    void portsAppendAfterWhatTheBoxHolds()
    {
        const DeviceMap map({QStringLiteral("ttyS0"), QStringLiteral("ttyS3")});
        QComboBox box;
        box.setEditable(true);
        box.setEditText(QStringLiteral("ttyS0"));
        QSignalSpy changes(&box, &QComboBox::editTextChanged);

        ListerPorts(&box, map.root());
        QCOMPARE(entries(box), (QStringList{"ttyS0", "ttyS3"}));
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.currentText(), QStringLiteral("ttyS0"));

        ListerPorts(&box, map.root());
        QCOMPARE(entries(box), (QStringList{"ttyS0", "ttyS3", "ttyS0", "ttyS3"}));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("ttyS3"));
        QCOMPARE(changes.count(), 0);
    }

    void oneCallThenASecondWithOnePort()
    {
        const DeviceMap map({QStringLiteral("ttyUSB0")});
        QComboBox box;
        box.setEditable(true);
        box.setEditText(QStringLiteral("ttyS0"));

        ListerPorts(&box, map.root());
        QCOMPARE(entries(box), QStringList{"ttyUSB0"});
        QCOMPARE(box.currentIndex(), -1);

        ListerPorts(&box, map.root());
        QCOMPARE(entries(box), (QStringList{"ttyUSB0", "ttyUSB0"}));
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.currentText(), QStringLiteral("ttyUSB0"));
    }

    void noPortLeavesTheBoxAsItWas()
    {
        const DeviceMap map({});
        QComboBox box;
        box.setEditable(true);
        box.addItem(QStringLiteral("ttyACM0"));
        box.addItem(QStringLiteral("ttyACM1"));
        box.setCurrentIndex(1);
        box.setEditText(QStringLiteral("typed"));

        ListerPorts(&box, map.root());
        ListerPorts(&box, "/nonexistent");
        QCOMPARE(entries(box), (QStringList{"ttyACM0", "ttyACM1"}));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("typed"));
    }
};

QTEST_MAIN(ListPortsTest)
#include "list_ports_test.moc"
