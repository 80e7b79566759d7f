// The simulated controller, run as its own program on a pseudo-terminal for one test.
#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class Simulator
{
public:
    explicit Simulator(const QStringList &options = {})
    {
        process_.setProgram(QStringLiteral(VELDRA_SIM));
        process_.setArguments(QStringList{QStringLiteral("--log"), logPath()} + options);
        process_.start();
        if (!process_.waitForReadyRead(5000))
            qFatal("the simulated controller did not start");
        port_ = QString::fromLatin1(process_.readLine()).trimmed();
    }

    ~Simulator()
    {
        process_.terminate();
        if (!process_.waitForFinished(2000))
            process_.kill();
        process_.waitForFinished(2000);
    }

    // The name to type into the port box, "pts/N".
    QString port() const { return port_; }

    // Every command received so far, one per line as the simulator logs them.
    QStringList commands() const
    {
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Whether some program holds the port for itself, as the tool does during an exchange.
    bool held() const
    {
        const QByteArray path = "/dev/" + port_.toLatin1();
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return true;
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return locked;
    }

private:
    QString logPath() const { return dir_.filePath(QStringLiteral("veldra-sim.log")); }

    QTemporaryDir dir_;
    QProcess process_;
    QString port_;
};
