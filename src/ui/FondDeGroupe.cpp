#include "FondDeGroupe.h"

#include <QGroupBox>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <utility>

FondDeGroupe::FondDeGroupe(QGroupBox *boite) : QObject(boite), boite_(boite)
{
    boite->installEventFilter(this);
}

FondDeGroupe::Etat FondDeGroupe::etat() const
{
    return Etat{boite_->size(),
                boite_->devicePixelRatioF(),
                boite_->palette().cacheKey(),
                boite_->font().key(),
                boite_->style(),
                boite_->title(),
                static_cast<int>(boite_->alignment()),
                static_cast<int>(boite_->layoutDirection()),
                boite_->isEnabled(),
                boite_->isActiveWindow(),
                boite_->underMouse(),
                boite_->hasFocus(),
                boite_->isFlat(),
                boite_->isCheckable(),
                boite_->isChecked()};
}

// The box painted alone on `dessous`, a background of one colour, or on a transparent one.
QImage FondDeGroupe::rendu(const QColor &dessous)
{
    QImage image(boite_->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(dessous);
    enRendu_ = true;
    boite_->render(&image, QPoint(), QRegion(), {});
    enRendu_ = false;
    return image;
}

// Finds the rectangle around the box's centre where it paints one premultiplied colour, and
// keeps it if a fill of that colour gives what the box paints there over any background.
void FondDeGroupe::apprendre(const Etat &etat)
{
    etatConnu_ = etat;
    connu_ = true;
    interieur_ = {};
    if (etat.ratio != 1 || boite_->size().isEmpty())
        return;
    const QImage image = rendu(Qt::transparent);
    const int cx = image.width() / 2;
    const int cy = image.height() / 2;
    const QRgb centre = image.pixel(cx, cy);
    const auto pareil = [&](int x, int y) { return image.pixel(x, y) == centre; };
    int gauche = cx, droite = cx, haut = cy, bas = cy;
    while (gauche > 0 && pareil(gauche - 1, cy))
        --gauche;
    while (droite + 1 < image.width() && pareil(droite + 1, cy))
        ++droite;
    while (haut > 0 && pareil(cx, haut - 1))
        --haut;
    while (bas + 1 < image.height() && pareil(cx, bas + 1))
        ++bas;
    const QRect candidat(QPoint(gauche, haut), QPoint(droite, bas));
    for (int y = candidat.top(); y <= candidat.bottom(); ++y)
        for (int x = candidat.left(); x <= candidat.right(); ++x)
            if (!pareil(x, y))
                return;
    const QColor teinte = QColor::fromRgba(qUnpremultiply(centre));
    for (const QColor &fond : {boite_->palette().color(QPalette::Window), QColor(Qt::black),
                               QColor(Qt::white), QColor(128, 128, 128)}) {
        QImage rempli(candidat.size(), QImage::Format_ARGB32_Premultiplied);
        rempli.fill(fond);
        QPainter peintre(&rempli);
        peintre.fillRect(rempli.rect(), teinte);
        peintre.end();
        if (rempli != rendu(fond).copy(candidat))
            return;
    }
    interieur_ = candidat;
    teinte_ = teinte;
}

bool FondDeGroupe::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet != boite_ || evenement->type() != QEvent::Paint || enRendu_)
        return false;
    const QRect zone = static_cast<QPaintEvent *>(evenement)->rect();
    if (!connu_ || !(etatConnu_ == etat())) {
        // Learnt once the paint is over, as a widget is not painted while it paints, and only
        // when a part inside the box is repainted, not at the first whole frame.
        connu_ = false;
        if (zone != boite_->rect() && !std::exchange(aApprendre_, true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    aApprendre_ = false;
                    apprendre(etat());
                },
                Qt::QueuedConnection);
        return false;
    }
    if (interieur_.isEmpty() || !interieur_.contains(zone))
        return false;
    // The same blend as the style's picture: its premultiplied pixel over what lies beneath.
    QPainter peintre(boite_);
    peintre.fillRect(zone, teinte_);
    return true;
}
