// Where an exchange that waits stands, shown in the window while it runs: what the exchange is,
// what it waits for, how far through its waits it is and the seconds left. Hidden otherwise, so
// that the window looks the same when no exchange runs.
#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class BarreAvancement;

class AvancementEchange : public QWidget
{
    Q_OBJECT

public:
    explicit AvancementEchange(QWidget *parent = nullptr);

    // `fait` of `total` milliseconds of the exchange's waits are over.
    void montrer(const QString &titre, const QString &motif, qint64 fait, qint64 total);

    // The first point of the waits after `fait` where what is shown changes, the seconds left
    // or the bar drawn; none when it does not change before the end.
    std::optional<qint64> prochainChangement(qint64 fait, qint64 total) const;

private:
    QLabel *titre_;
    QLabel *motif_;
    BarreAvancement *barre_;
};
