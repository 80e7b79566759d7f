#include "AvancementEchange.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

// A progress bar that tells which part of its picture a new value or text changes, to repaint
// that part only. QProgressBar repaints the whole bar for a new value or text; drawn whole, the
// Fusion style's bar has fills of more spans than Qt's raster engine paints on the calling thread:
// it hands them to its thread pool and waits for them, one sleep and wake-up more of the window's
// thread at every step. A narrower part is painted on the thread, with less to paint and send.
class BarreAvancement : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

    // Takes `valeur` of `maximum` with `texte`, its repaints held by the caller, and returns the
    // part of the bar to repaint: where the picture that QProgressBar draws changes, at the same
    // moments (once the value has moved by one of its style's chunks, or when its text changes).
    QRegion changer(int valeur, int maximum, const QString &texte)
    {
        const bool memeEchelle = minimum() == 0 && this->maximum() == maximum;
        const int valeurDessinee = dessinee_;
        const QString texteDessine = text();
        setRange(0, maximum);
        // Given a new value, QProgressBar measures its text to decide on a repaint, which is held
        // here and decided below: with the text hidden meanwhile, it measures nothing.
        setTextVisible(false);
        setValue(valeur);
        setTextVisible(true);
        setFormat(texte);
        if (memeEchelle && text() == texteDessine && !valeurADessiner())
            return {};
        if (memeEchelle && style()->name() == QLatin1String("fusion"))
            return partieChangee(valeurDessinee, texteDessine);
        return rect();
    }

    // In strips narrow enough for the fills to stay on this thread.
    void repeindre(const QRegion &partie)
    {
        int largeur = 0;
        for (const QRect &morceau : partie)
            largeur += morceau.width();
        if (largeur <= LargeurSansPartage) {
            repaint(partie);
            return;
        }
        for (int x = 0; x < width(); x += LargeurSansPartage) {
            const QRegion bande = partie & QRect(x, 0, LargeurSansPartage, height());
            if (!bande.isEmpty())
                repaint(bande);
        }
    }

    // The smallest value after the one last drawn that makes the bar repaint.
    int prochaineValeurDessinee() const
    {
        return dessinee_ + static_cast<int>(mesures().pasParMorceau) + 1;
    }

protected:
    void paintEvent(QPaintEvent *evenement) override
    {
        dessinee_ = value();
        if (style()->name() != QLatin1String("fusion")) {
            QProgressBar::paintEvent(evenement);
            return;
        }
        // As Fusion draws the bar, through QCommonStyle, but with its parts' places measured
        // once, and the text only where the repaint meets it: each measure lays the text out.
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        const Mesures &m = mesures();
        QStylePainter peintre(this);
        QStyleOptionProgressBar partie = option;
        partie.rect = m.rainure;
        peintre.drawControl(QStyle::CE_ProgressBarGroove, partie);
        partie.rect = m.contenu;
        peintre.drawControl(QStyle::CE_ProgressBarContents, partie);
        if (option.textVisible && evenement->region().intersects(m.texte)) {
            partie.rect = m.etiquette;
            peintre.drawControl(QStyle::CE_ProgressBarLabel, partie);
        }
    }

private:
    // Below this width a repaint's fills stay on the window's thread.
    static constexpr int LargeurSansPartage = 80;

    // What the style measures of the bar for its size, range, text's width, font and style;
    // measured again only when one of them changes, since the style measures the text each time.
    struct Mesures {
        QSize taille;
        int maximum = -1;
        int largeurTexte = -1;
        QFont police;
        const QStyle *style = nullptr;
        // The value's steps that make one of the style's chunks.
        qint64 pasParMorceau = 0;
        QRect rainure;
        QRect contenu;
        QRect etiquette;
        // Where the text is drawn.
        QRect texte;
    };

    const Mesures &mesures() const
    {
        const int largeurTexte = largeur(text());
        if (mesures_.taille != size() || mesures_.maximum != maximum() ||
            mesures_.largeurTexte != largeurTexte || mesures_.police != font() ||
            mesures_.style != style()) {
            QStyleOptionProgressBar option;
            initStyleOption(&option);
            const int morceau =
                style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
            const QRect rainure =
                style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
            const qint64 pas = static_cast<qint64>(maximum()) - minimum();
            mesures_ = {size(),
                        maximum(),
                        largeurTexte,
                        font(),
                        style(),
                        morceau * pas / std::max(rainure.width(), 1),
                        rainure,
                        style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this),
                        style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this),
                        {}};
            mesures_.texte = placeDuTexte(text());
        }
        return mesures_;
    }

    // As QProgressBar decides: at either end, or once the value has moved by a chunk.
    bool valeurADessiner() const
    {
        if (value() == dessinee_)
            return false;
        if (value() == minimum() || value() == maximum())
            return true;
        return std::abs(static_cast<qint64>(value()) - dessinee_) > mesures().pasParMorceau;
    }

    // Where Fusion's picture of the bar differs from the one drawn at `valeur` with `texte`: the
    // columns between the fill's two ends, with the end's shading and rounded corners within
    // three pixels of it, and the two texts.
    QRegion partieChangee(int valeur, const QString &texte) const
    {
        const Mesures &m = mesures();
        const qint64 pas = std::max<qint64>(static_cast<qint64>(maximum()) - minimum(), 1);
        const auto bout = [&](int v) {
            return m.contenu.left() +
                   static_cast<int>((static_cast<qint64>(v) - minimum()) * m.contenu.width() / pas);
        };
        const int gauche = std::min(bout(valeur), bout(value())) - 3;
        const int droite = std::max(bout(valeur), bout(value())) + 3;
        QRegion partie(QRect(gauche, 0, droite - gauche + 1, height()));
        if (texte != text()) {
            partie += placeDuTexte(texte);
            partie += m.texte;
        }
        return partie & rect();
    }

    // The columns where Fusion may draw `texte`, centred, its glyphs' overhang included.
    QRect placeDuTexte(const QString &texte) const
    {
        const QRect etiquette = mesures_.etiquette;
        const QRect place =
            QStyle::alignedRect(layoutDirection(), Qt::AlignCenter,
                                QSize(largeur(texte), etiquette.height()), etiquette);
        return QRect(place.left() - 3, 0, place.width() + 6, height());
    }

    // The text's width in the bar's font, measured once: the seconds' texts are few, and each
    // measure lays the text out.
    int largeur(const QString &texte) const
    {
        if (largeurs_.police != font())
            largeurs_ = {font(), {}};
        auto largeur = largeurs_.parTexte.constFind(texte);
        if (largeur == largeurs_.parTexte.cend())
            largeur = largeurs_.parTexte.insert(texte, fontMetrics().horizontalAdvance(texte));
        return *largeur;
    }

    int dessinee_ = 0;
    mutable Mesures mesures_;
    mutable struct {
        QFont police;
        QHash<QString, int> parTexte;
    } largeurs_;
};

AvancementEchange::AvancementEchange(QWidget *parent)
    : QWidget(parent), titre_(new QLabel(this)), motif_(new QLabel(this)),
      barre_(new BarreAvancement(this))
{
    setObjectName(QStringLiteral("AvancementEchange"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(2);
    QFont gras = titre_->font();
    gras.setBold(true);
    titre_->setFont(gras);
    motif_->setWordWrap(true);
    barre_->setTextVisible(true);
    colonne->addWidget(titre_);
    colonne->addWidget(motif_);
    colonne->addWidget(barre_);
    colonne->addStretch();
    hide();
}

namespace
{

// The seconds left, rounded up: "0 s" only once the waits are over.
qint64 SecondesRestantes(qint64 fait, qint64 total)
{
    return (std::max<qint64>(total - fait, 0) + 999) / 1000;
}

} // namespace

void AvancementEchange::montrer(const QString &titre, const QString &motif, qint64 fait,
                                qint64 total)
{
    // Qt's own repaints held while the panel changes, then the panel repainted once where it
    // changed: a label's new text repaints its old place, which a bar moved by a text of
    // another height may now cover whole, and the bar repaints itself whole for a new value.
    const QList<QWidget *> panneau{this, titre_, motif_, barre_};
    const QRect titreAvant = titre_->geometry();
    const QRect motifAvant = motif_->geometry();
    const QRect barreAvant = barre_->geometry();
    for (QWidget *partie : panneau)
        partie->setAttribute(Qt::WA_UpdatesDisabled);
    // Only what changed: a label given its own text again would be laid out again.
    const bool titreChange = titre_->text() != titre;
    const bool motifChange = motif_->text() != motif;
    if (titreChange)
        titre_->setText(titre);
    if (motifChange)
        motif_->setText(motif);
    layout()->activate();
    const QRegion barre =
        barre_->changer(static_cast<int>(std::clamp<qint64>(fait, 0, total)),
                        static_cast<int>(std::max<qint64>(total, 1)),
                        QStringLiteral("%1 s").arg(SecondesRestantes(fait, total)));
    for (QWidget *partie : panneau)
        partie->setAttribute(Qt::WA_UpdatesDisabled, false);

    // Where each part was and is now, if it changed or moved.
    QRegion autour;
    const auto ajouter = [&autour](bool change, const QRect &avant, const QWidget *partie) {
        if (change || partie->geometry() != avant)
            autour += QRegion(avant) + partie->geometry();
    };
    ajouter(titreChange, titreAvant, titre_);
    ajouter(motifChange, motifAvant, motif_);
    ajouter(false, barreAvant, barre_);
    if (!autour.isEmpty())
        repaint(autour - barre_->geometry());
    barre_->repeindre(barre_->geometry() != barreAvant ? QRegion(barre_->rect()) : barre);
    show();
}

std::optional<qint64> AvancementEchange::prochainChangement(qint64 fait, qint64 total) const
{
    if (fait >= total)
        return std::nullopt;
    const qint64 reste = SecondesRestantes(fait, total);
    const qint64 seconde = total - (reste - 1) * 1000;
    const qint64 barre = std::max<qint64>(barre_->prochaineValeurDessinee(), fait + 1);
    return std::min<qint64>({seconde, barre, total});
}
