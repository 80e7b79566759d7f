// A group box's repaint left out where its line edits repaint only their text, which each edit
// fills whole over what its parent painted there first. Fusion draws a group box's frame from a
// pixmap that it looks up and its title that it lays out, at every paint: at every move of a drag
// that rewrites a value, for pixels hidden at once.
#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QGroupBox;
class QLineEdit;

// Where a line edit draws its text, cursor and selection: inside its frame, as its style lays it
// out.
QRect ZoneDuTexte(const QLineEdit *edit);

class PeintureSousLesBoites : public QObject
{
public:
    // Watches `groupe`, whose children `boites` are.
    PeintureSousLesBoites(QGroupBox *groupe, QList<QLineEdit *> boites);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    QGroupBox *groupe_;
    QList<QLineEdit *> boites_;
};
