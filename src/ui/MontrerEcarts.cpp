#include "MontrerEcarts.h"

#include <QLineEdit>
#include <QPalette>
#include <QStringList>

#include <algorithm>

namespace
{

// A pale orange behind the value: seen at a glance, the digits as readable as elsewhere.
const QColor FondEcart(255, 222, 173);

// The digits of an entry not read, told apart from those of an entry read.
const QColor TexteNonLu(128, 128, 128);

// The tooltip tells the marks: empty on a box left as it was designed. A box that already shows
// what it should is left alone, as a drag refreshes the views at every move.
void Marquer(QLineEdit *edit, std::optional<std::uint8_t> valeurControleur, bool nonLue)
{
    QStringList marques;
    if (nonLue)
        marques << QStringLiteral("Non lue : la dernière réponse de VELDRA s'arrêtait avant");
    if (valeurControleur)
        marques << QStringLiteral("Dans VELDRA : %1").arg(*valeurControleur);
    const QString bulle = marques.join(u'\n');
    if (edit->toolTip() == bulle)
        return;
    edit->setToolTip(bulle);
    if (bulle.isEmpty()) {
        // Back to the palette the box inherits, as if it had never been marked.
        edit->setPalette(QPalette());
        return;
    }
    QPalette palette;
    if (valeurControleur)
        palette.setColor(QPalette::Base, FondEcart);
    if (nonLue)
        palette.setColor(QPalette::Text, TexteNonLu);
    edit->setPalette(palette);
}

} // namespace

void MontrerEcarts(const TableControleur &controleur, const TableauPwm &affichee, PwmChart *courbe,
                   const std::array<QLineEdit *, 9> &edits, const std::array<bool, 9> &nonLues)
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
        Marquer(edits[i], ecart ? controleur.valeur(i) : std::nullopt, nonLues[i]);
    }
}
