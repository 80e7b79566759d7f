#include "AvancementEchange.h"

#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QVBoxLayout>

#include <algorithm>

// A progress bar that tells which value it last drew: it repaints only once the value has moved
// by one of its style's chunks, or when its text changes, and then draws the value it holds.
class BarreAvancement : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;

    void montrer(int valeur, const QString &texte)
    {
        setValue(valeur);
        // A new text repaints the whole bar, at the value it now holds.
        if (texte != format()) {
            setFormat(texte);
            dessinee_ = value();
        }
    }

    // The smallest value after the one last drawn that makes the bar repaint.
    int prochaineValeurDessinee() const
    {
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        const int morceau = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
        const QRect rainure = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
        const qint64 pas = static_cast<qint64>(maximum()) - minimum();
        // QProgressBar repaints once (value - drawn) * groove > chunk * steps.
        return dessinee_ + static_cast<int>(morceau * pas / std::max(rainure.width(), 1)) + 1;
    }

protected:
    void paintEvent(QPaintEvent *evenement) override
    {
        dessinee_ = value();
        QProgressBar::paintEvent(evenement);
    }

private:
    int dessinee_ = 0;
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
    // Only what changed: a label given its own text again would be laid out again.
    if (titre_->text() != titre)
        titre_->setText(titre);
    if (motif_->text() != motif)
        motif_->setText(motif);
    barre_->setRange(0, static_cast<int>(std::max<qint64>(total, 1)));
    barre_->montrer(static_cast<int>(std::clamp<qint64>(fait, 0, total)),
                    QStringLiteral("%1 s").arg(SecondesRestantes(fait, total)));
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
