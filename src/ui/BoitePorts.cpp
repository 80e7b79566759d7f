#include "BoitePorts.h"

#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <utility>

namespace
{

// Draws each entry of the list as its name and, after it, its description; the entry's own
// text, which the box takes when it is picked, stays the name.
class DelegueDescriptions : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString description = index.data(BoitePorts::RoleDescription).toString();
        if (!description.isEmpty())
            option->text += QStringLiteral("    ") + description;
    }
};

} // namespace

BoitePorts::BoitePorts(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new DelegueDescriptions(this));
}

void BoitePorts::fixerSources(SourcesPorts sources)
{
    sources_ = std::move(sources);
}

void BoitePorts::ajouter(const PortDecrit &port)
{
    const QString description = QString::fromStdString(Description(port));
    addItem(QString::fromStdString(port.nom));
    setItemData(count() - 1, description, RoleDescription);
    if (!description.isEmpty())
        setItemData(count() - 1, description, Qt::ToolTipRole);
}

void BoitePorts::ListerPorts()
{
    // Filling the list is no change of the port by the user.
    const QSignalBlocker silence(this);
    int ajoutes = 0;
    for (const PortDecrit &port : DecrirePorts(sources_)) {
        if (ajoutes < count()) {
            if (currentIndex() != ajoutes)
                setCurrentIndex(ajoutes);
        }
        const QString texte = currentText();
        const int selection = currentIndex();
        ajouter(port);
        // An empty box selects its first entry by itself; keep the selection and text it had.
        if (currentIndex() != selection) {
            setCurrentIndex(selection);
            setEditText(texte);
        }
        ++ajoutes;
    }
}

void BoitePorts::showPopup()
{
    RelirePorts();
    // Wide enough for the descriptions, which the box itself has no room for.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + view()->frameWidth() * 2);
    QComboBox::showPopup();
}

void BoitePorts::RelirePorts()
{
    const QSignalBlocker silence(this);
    const QString texte = currentText();
    const bool selection = currentIndex() >= 0;
    clear();
    for (const PortDecrit &port : DecrirePorts(sources_))
        ajouter(port);
    // Appending to an empty list selects its first entry, which the user never picked.
    setCurrentIndex(selection ? findText(texte) : -1);
    if (currentText() != texte)
        setEditText(texte);
}
