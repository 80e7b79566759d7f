// The port box filled from fixture device maps, in each state the box can be in.
#include "BoitePorts.h"
#include "WindowHelpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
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
        root.mkpath(QStringLiteral("class/tty"));
        for (const QString &port : ports)
            plug(port);
    }

    // The port appears, as when its adapter is plugged in.
    void plug(const QString &port)
    {
        QDir root(dir_.path());
        const QString device = QStringLiteral("devices/%1").arg(port);
        root.mkpath(device);
        QFile::link(root.filePath(QStringLiteral("bus/serial/drivers/port")),
                    root.filePath(device + QStringLiteral("/driver")));
        root.mkpath(QStringLiteral("class/tty/") + port);
        QFile::link(root.filePath(device),
                    root.filePath(QStringLiteral("class/tty/%1/device").arg(port)));
    }

    // A USB adapter with its descriptors: the USB device, its interface, the serial port's
    // device under it with its driver, the tty.
    void plugAdapter(const QString &port, const QString &maker, const QString &product,
                     const QString &serial)
    {
        QDir root(dir_.path());
        const QString usb = QStringLiteral("devices/usb-%1/1-1").arg(port);
        const QString device = usb + QStringLiteral("/1-1:1.0/") + port;
        root.mkpath(device);
        write(usb + QStringLiteral("/idVendor"), QStringLiteral("0403"));
        write(usb + QStringLiteral("/manufacturer"), maker);
        write(usb + QStringLiteral("/product"), product);
        write(usb + QStringLiteral("/serial"), serial);
        QFile::link(root.filePath(QStringLiteral("bus/serial/drivers/port")),
                    root.filePath(device + QStringLiteral("/driver")));
        root.mkpath(QStringLiteral("class/tty/") + port);
        QFile::link(root.filePath(device),
                    root.filePath(QStringLiteral("class/tty/%1/device").arg(port)));
    }

    // udev's stable name for the port.
    void stableName(const QString &name, const QString &port)
    {
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("by-id"));
        QFile::link(QStringLiteral("../../") + port,
                    root.filePath(QStringLiteral("by-id/") + name));
    }

    // The port goes away with its adapter.
    void unplug(const QString &port)
    {
        QDir root(dir_.path());
        QDir(root.filePath(QStringLiteral("class/tty/") + port)).removeRecursively();
        QDir(root.filePath(QStringLiteral("devices/") + port)).removeRecursively();
    }

    void write(const QString &file, const QString &text)
    {
        QFile attribute(QDir(dir_.path()).filePath(file));
        if (!attribute.open(QIODevice::WriteOnly))
            qFatal("cannot write the fixture's attribute");
        attribute.write((text + QStringLiteral("\n")).toUtf8());
    }

    std::string root() const { return dir_.path().toStdString(); }
    // The tree as the port box takes it; no stable names unless `stableName` made some.
    SourcesPorts sources() const { return {root(), root() + "/by-id"}; }

private:
    QTemporaryDir dir_;
};

// The window's environment, its ports listed from the fixture tree.
EnvironnementFenetre avecPorts(const DeviceMap &map)
{
    EnvironnementFenetre environnement;
    environnement.ports = map.sources();
    return environnement;
}

QStringList descriptions(const QComboBox &box)
{
    QStringList all;
    for (int row = 0; row < box.view()->model()->rowCount(); ++row)
        all << box.view()->model()->index(row, 0).data(BoitePorts::RoleDescription).toString();
    return all;
}

QStringList entries(const QComboBox &box)
{
    QStringList all;
    for (int i = 0; i < box.count(); ++i)
        all << box.itemText(i);
    return all;
}

// Opens the box's drop-down list as the user does, by its arrow or from the keyboard, and
// returns what it lists.
QStringList dropDown(QComboBox &box, bool byMouse)
{
    if (byMouse) {
        QStyleOptionComboBox option;
        option.initFrom(&box);
        option.editable = true;
        const QRect arrow = box.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxArrow, &box);
        QTest::mouseClick(&box, Qt::LeftButton, {}, arrow.center());
    } else {
        QTest::keyClick(&box, Qt::Key_Down, Qt::AltModifier);
    }
    if (!QTest::qWaitForWindowExposed(box.view()->window()))
        qFatal("the drop-down list did not open");
    QStringList shown;
    for (int row = 0; row < box.view()->model()->rowCount(); ++row)
        shown << box.view()->model()->index(row, 0).data().toString();
    return shown;
}

void closeDropDown(QComboBox &box)
{
    box.hidePopup();
    QTRY_VERIFY(!box.view()->window()->isVisible());
}

} // namespace

class ListPortsTest : public QObject
{
    Q_OBJECT

private slots:
    void portsAppendAfterWhatTheBoxHolds()
    {
        const DeviceMap map({QStringLiteral("ttyS0"), QStringLiteral("ttyS3")});
        BoitePorts box;
        box.setEditable(true);
        box.setEditText(QStringLiteral("ttyS0"));
        QSignalSpy changes(&box, &QComboBox::editTextChanged);

        box.fixerSources(map.sources());
        box.ListerPorts();
        QCOMPARE(entries(box), (QStringList{"ttyS0", "ttyS3"}));
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.currentText(), QStringLiteral("ttyS0"));

        box.ListerPorts();
        QCOMPARE(entries(box), (QStringList{"ttyS0", "ttyS3", "ttyS0", "ttyS3"}));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("ttyS3"));
        QCOMPARE(changes.count(), 0);
    }

    void oneCallThenASecondWithOnePort()
    {
        const DeviceMap map({QStringLiteral("ttyUSB0")});
        BoitePorts box;
        box.setEditable(true);
        box.setEditText(QStringLiteral("ttyS0"));

        box.fixerSources(map.sources());
        box.ListerPorts();
        QCOMPARE(entries(box), QStringList{"ttyUSB0"});
        QCOMPARE(box.currentIndex(), -1);

        box.ListerPorts();
        QCOMPARE(entries(box), (QStringList{"ttyUSB0", "ttyUSB0"}));
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.currentText(), QStringLiteral("ttyUSB0"));
    }

    void noPortLeavesTheBoxAsItWas()
    {
        const DeviceMap map({});
        BoitePorts box;
        box.setEditable(true);
        box.addItem(QStringLiteral("ttyACM0"));
        box.addItem(QStringLiteral("ttyACM1"));
        box.setCurrentIndex(1);
        box.setEditText(QStringLiteral("typed"));

        box.fixerSources(map.sources());
        box.ListerPorts();
        box.fixerSources({"/nonexistent", "/nonexistent"});
        box.ListerPorts();
        QCOMPARE(entries(box), (QStringList{"ttyACM0", "ttyACM1"}));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("typed"));
    }

    // Beside each name the list shows what the system knows of the port; what the box takes,
    // and opens, is the name alone. An adapter plugged in since is described the next time the
    // list opens.
    void theListSaysWhatEachPortIsAndTheBoxTakesItsNameAlone()
    {
        DeviceMap map({QStringLiteral("ttyS0")});
        map.plugAdapter(QStringLiteral("ttyUSB0"), QStringLiteral("FTDI"),
                        QStringLiteral("FT232R USB UART"), QStringLiteral("A1B2C3D4"));
        map.stableName(QStringLiteral("usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0"),
                       QStringLiteral("ttyUSB0"));
        const auto window = demarrer({}, true, {}, avecPorts(map));
        auto *box = control<QComboBox>(*window, QStringLiteral("ComboBoxPort"));
        const QString ftdi = QStringLiteral("FTDI FT232R USB UART, n° A1B2C3D4, "
                                            "serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-"
                                            "port0");
        QCOMPARE(descriptions(*box), (QStringList{QString(), ftdi}));

        map.plugAdapter(QStringLiteral("ttyACM0"), QStringLiteral("Raspberry Pi"),
                        QStringLiteral("Pico"), QStringLiteral("E66038B7"));
        QCOMPARE(dropDown(*box, true),
                 (QStringList{QStringLiteral("ttyACM0"), QStringLiteral("ttyS0"),
                              QStringLiteral("ttyUSB0")}));
        QCOMPARE(descriptions(*box),
                 (QStringList{QStringLiteral("Raspberry Pi Pico, n° E66038B7"), QString(), ftdi}));
        QCOMPARE(box->view()->model()->index(2, 0).data(Qt::ToolTipRole).toString(), ftdi);
        QVERIFY(box->view()->width() > box->width());

        QAbstractItemView *list = box->view();
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->window()->isVisible());
        QCOMPARE(box->currentText(), QStringLiteral("ttyUSB0"));
        QCOMPARE(window->nomPort(), "ttyUSB0");
    }

    void theWindowsListFollowsThePortsEachTimeItOpens()
    {
        DeviceMap map({QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")});
        const auto window = demarrer({}, true, {}, avecPorts(map));
        auto *box = control<QComboBox>(*window, QStringLiteral("ComboBoxPort"));
        QCOMPARE(entries(*box), (QStringList{"ttyS0", "ttyUSB0"}));
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->currentText(), QStringLiteral("ttyS0"));
        QSignalSpy changes(box, &QComboBox::editTextChanged);

        // An adapter plugged in, another unplugged: the list shows it, the box's text stays.
        map.plug(QStringLiteral("ttyS10"));
        map.plug(QStringLiteral("ttyACM0"));
        map.unplug(QStringLiteral("ttyUSB0"));
        QCOMPARE(dropDown(*box, true), (QStringList{"ttyACM0", "ttyS0", "ttyS10"}));
        QCOMPARE(box->currentText(), QStringLiteral("ttyS0"));
        QCOMPARE(window->nomPort(), "ttyS0");
        QCOMPARE(changes.count(), 0);

        // Picking a port from the list takes it at once.
        QAbstractItemView *list = box->view();
        const QModelIndex ttyS10 = list->model()->index(2, 0);
        list->setCurrentIndex(ttyS10);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->window()->isVisible());
        QCOMPARE(box->currentText(), QStringLiteral("ttyS10"));
        QCOMPARE(window->nomPort(), "ttyS10");

        // A port plugged in before the chosen one: the chosen one stays selected where it now
        // stands.
        map.plug(QStringLiteral("ttyACM1"));
        QCOMPARE(dropDown(*box, false), (QStringList{"ttyACM0", "ttyACM1", "ttyS0", "ttyS10"}));
        QCOMPARE(box->currentIndex(), 3);
        QCOMPARE(box->currentText(), QStringLiteral("ttyS10"));
        closeDropDown(*box);

        // The chosen port unplugged: gone from the list, still the box's text and the port.
        map.unplug(QStringLiteral("ttyS10"));
        QCOMPARE(dropDown(*box, false), (QStringList{"ttyACM0", "ttyACM1", "ttyS0"}));
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->currentText(), QStringLiteral("ttyS10"));
        closeDropDown(*box);
        QCOMPARE(window->nomPort(), "ttyS10");
        QCOMPARE(changes.count(), 1);
    }
};

QTEST_MAIN(ListPortsTest)
#include "list_ports_test.moc"
