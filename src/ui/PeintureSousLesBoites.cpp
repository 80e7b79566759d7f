/*
 * Lets a group box skip a paint event whose exposed region lies wholly inside the text areas of
 * its visible, framed, opaque child edits under Fusion, which those edits fill themselves.
 * ZoneDuTexte gives each edit's text rectangle as its style lays it out.
 */
#include "PeintureSousLesBoites.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFrame>

QRect ZoneDuTexte(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.state |= QStyle::State_Sunken;
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
}

PeintureSousLesBoites::PeintureSousLesBoites(QGroupBox *groupe, QList<QLineEdit *> boites)
    : QObject(groupe), groupe_(groupe), boites_(std::move(boites))
{
    groupe_->installEventFilter(this);
}

bool PeintureSousLesBoites::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet != groupe_ || evenement->type() != QEvent::Paint)
        return false;
    // Fusion's line edit fills its frame's inside with the base colour; another style's may
    // leave some of it to its parent.
    if (groupe_->style()->name() != QLatin1String("fusion"))
        return false;
    QRegion reste = static_cast<QPaintEvent *>(evenement)->region();
    for (const QLineEdit *boite : std::as_const(boites_)) {
        if (boite->parentWidget() != groupe_ || !boite->isVisible() || !boite->hasFrame() ||
            !boite->palette().base().isOpaque() || !reste.intersects(boite->geometry()))
            continue;
        // ZoneDuTexte is in the edit's own coordinates; moving it by the edit's position puts it
        // in the group box's.
        reste -= ZoneDuTexte(boite).translated(boite->pos());
        if (reste.isEmpty())
            return true;
    }
    // Some exposed pixels are left uncovered, so the group box paints its whole original region.
    return false;
}
