// What a group box paints under the controls it holds, kept once it is known to be one flat
// tint: a control that repaints its inside has the box repaint beneath it, which costs the
// style's whole frame (its picture looked up by file name, the title measured) however small
// the part.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QGroupBox;
class QStyle;

class FondDeGroupe : public QObject
{
public:
    // Watches `boite`'s paint events; owned by it.
    explicit FondDeGroupe(QGroupBox *boite);

    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    // Everything the style reads to paint the box.
    struct Etat {
        QSize taille;
        qreal ratio = 1;
        qint64 palette = 0;
        QString police;
        const QStyle *style = nullptr;
        QString titre;
        int alignement = 0;
        int sens = 0;
        bool actif = false;
        bool active = false;
        bool survolee = false;
        bool focus = false;
        bool plate = false;
        bool cochable = false;
        bool cochee = false;
        bool operator==(const Etat &) const = default;
    };

    Etat etat() const;
    void apprendre(const Etat &etat);
    QImage rendu(const QColor &dessous);

    QGroupBox *boite_;
    bool enRendu_ = false;
    bool aApprendre_ = false;
    bool connu_ = false;
    Etat etatConnu_;
    // Where the box paints nothing but `teinte_` over what lies beneath; empty when it paints no
    // flat tint there.
    QRect interieur_;
    QColor teinte_;
};
