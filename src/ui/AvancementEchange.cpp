#include "AvancementEchange.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

AvancementEchange::AvancementEchange(QWidget *parent)
    : QWidget(parent), titre_(new QLabel(this)), motif_(new QLabel(this)),
      barre_(new QProgressBar(this))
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

void AvancementEchange::montrer(const QString &titre, const QString &motif, qint64 fait,
                                qint64 total)
{
    titre_->setText(titre);
    motif_->setText(motif);
    barre_->setRange(0, static_cast<int>(std::max<qint64>(total, 1)));
    barre_->setValue(static_cast<int>(std::clamp<qint64>(fait, 0, total)));
    // The seconds left, rounded up: "0 s" only once the waits are over.
    const qint64 reste = (std::max<qint64>(total - fait, 0) + 999) / 1000;
    barre_->setFormat(QStringLiteral("%1 s").arg(reste));
    show();
}
