#include "TailleFenetre.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

TailleFenetre::TailleFenetre(QWidget *fenetre, QWidget *courbe)
    : QObject(fenetre), fenetre_(fenetre), courbe_(courbe),
      margeDroite_(fenetre->width() - courbe->geometry().right() - 1),
      margeBas_(fenetre->height() - courbe->geometry().bottom() - 1)
{
    // The controls beside the chart keep their places: the window is no smaller than they are.
    QRect controles(courbe->pos(), courbe->minimumSize());
    for (const QWidget *controle : fenetre->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (controle != courbe && !controle->isWindow())
            controles |= controle->geometry();
    fenetre->setMinimumSize(controles.right() + 1 + margeDroite_,
                            controles.bottom() + 1 + margeBas_);
    fenetre->installEventFilter(this);
}

bool TailleFenetre::eventFilter(QObject *, QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::Resize:
        placerCourbe();
        if (montree_ && cadre() != cadreCompte_)
            tenirDansEcran();
        break;
    case QEvent::Move:
        if (montree_ && cadre() != cadreCompte_)
            tenirDansEcran();
        break;
    case QEvent::Show:
        if (!std::exchange(montree_, true))
            tenirDansEcran();
        break;
    default:
        break;
    }
    return false;
}

void TailleFenetre::placerCourbe()
{
    const QPoint coin = courbe_->pos();
    courbe_->resize(fenetre_->width() - coin.x() - margeDroite_,
                    fenetre_->height() - coin.y() - margeBas_);
}

QMargins TailleFenetre::cadre() const
{
    const QWindow *fenetre = fenetre_->windowHandle();
    return fenetre ? fenetre->frameMargins() : QMargins();
}

void TailleFenetre::tenirDansEcran()
{
    cadreCompte_ = cadre();
    QRect ecran = fenetre_->screen()->availableGeometry();
    // At a fractional scale factor the place and the size on the screen each round by up to half
    // a pixel: one pixel less keeps the window inside.
    const qreal echelle = fenetre_->screen()->devicePixelRatio();
    if (echelle != std::floor(echelle))
        ecran.adjust(0, 0, -1, -1);
    const int largeurCadre = cadreCompte_.left() + cadreCompte_.right();
    const int hauteurCadre = cadreCompte_.top() + cadreCompte_.bottom();
    const QSize taille =
        fenetre_->size()
            .boundedTo(QSize(ecran.width() - largeurCadre, ecran.height() - hauteurCadre))
            .expandedTo(fenetre_->minimumSize());
    // The frame's top-left corner, as far right and down as the designed place and the screen
    // allow.
    const QPoint coin = fenetre_->pos();
    const int x = std::max(ecran.left(),
                           std::min(coin.x(), ecran.right() + 1 - taille.width() - largeurCadre));
    const int y = std::max(ecran.top(),
                           std::min(coin.y(), ecran.bottom() + 1 - taille.height() - hauteurCadre));
    if (taille != fenetre_->size())
        fenetre_->resize(taille);
    if (QPoint(x, y) != coin)
        fenetre_->move(x, y);
}
