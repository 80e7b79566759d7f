// The window at any size. At its designed size every control stays where the form puts it;
// made larger, the chart takes the room, keeping its designed distances to the window's right and
// bottom edges; made smaller, it goes down to the size that keeps every control whole with the
// chart at its minimum. Shown on a screen too small for it (a large scale factor, a small
// display), the window is moved and narrowed so that it fits the screen, frame included.
#pragma once

#include <QMargins>
#include <QObject>

class QWidget;

class TailleFenetre : public QObject
{
public:
    // `courbe` is a child of `fenetre`, which has its designed size.
    TailleFenetre(QWidget *fenetre, QWidget *courbe);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void placerCourbe();
    void tenirDansEcran();
    QMargins cadre() const;

    QWidget *fenetre_;
    QWidget *courbe_;
    int margeDroite_;
    int margeBas_;
    bool montree_ = false;
    // The frame the last fit counted with: a window manager tells its frame once the window shows.
    QMargins cadreCompte_;
};
