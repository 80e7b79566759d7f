#include "MontrerEcarts.h"

#include <QLineEdit>
#include <QPalette>

#include <algorithm>

namespace
{

// A pale orange behind the value: seen at a glance, the digits as readable as elsewhere.
const QColor FondEcart(255, 222, 173);

// The tooltip tells the mark: empty on a box left as it was designed. A box that already shows
// what it should is left alone, as a drag refreshes the views at every move.
void Marquer(QLineEdit *edit, std::optional<std::uint8_t> valeurControleur)
{
    const QString bulle =
        valeurControleur ? QStringLiteral("Dans VELDRA : %1").arg(*valeurControleur) : QString();
    if (edit->toolTip() == bulle)
        return;
    edit->setToolTip(bulle);
    if (!valeurControleur) {
        // Back to the palette the box inherits, as if it had never been marked.
        edit->setPalette(QPalette());
        return;
    }
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, FondEcart);
    edit->setPalette(palette);
}

} // namespace

void MontrerEcarts(const TableControleur &controleur, const TableauPwm &affichee, PwmChart *courbe,
                   const std::array<QLineEdit *, 9> &edits)
{
    const std::vector<int> ecarts = controleur.ecarts(affichee);
    QList<QPointF> points;
    if (!ecarts.empty()) {
        for (int i = 0; i < 9; ++i)
            if (const auto valeur = controleur.valeur(i))
                points.append(QPointF(*valeur, i));
    }
    courbe->setReferenceCurve(points);
    for (int i = 0; i < 9; ++i) {
        const bool ecart = std::find(ecarts.begin(), ecarts.end(), i) != ecarts.end();
        Marquer(edits[i], ecart ? controleur.valeur(i) : std::nullopt);
    }
}
