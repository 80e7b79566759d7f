// Closes the modal boxes and dialogs that the window opens, as a user would, and keeps what
// they showed.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

// Answers `dialog` with `name` typed into its name field, as a user would, or cancels it when
// `name` is empty.
inline void typeFileName(QFileDialog *dialog, const QString &name)
{
    if (name.isEmpty()) {
        dialog->reject();
        return;
    }
    // Typing drops the selection of the name offered, which the dialog does only while the field
    // has the focus.
    for (auto *view : dialog->findChildren<QAbstractItemView *>())
        view->clearSelection();
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
    QMetaObject::invokeMethod(dialog, "accept");
}

class ModalBoxes : public QObject
{
public:
    ModalBoxes()
    {
        connect(&timer_, &QTimer::timeout, this, &ModalBoxes::closeTheOpenOne);
        timer_.start(5);
    }

    // Runs while a message box is open, before it is closed.
    std::function<void(const ShownBox &)> whileOpen;
    // Picks the button of a box that asks a question; without it the box is escaped.
    std::function<QAbstractButton *(QMessageBox *)> answerQuestion;
    // Answers a file dialog; without it the dialog is cancelled.
    std::function<void(QFileDialog *)> answerFileDialog;

    QList<ShownBox> shown;

    QStringList texts() const
    {
        QStringList all;
        for (const ShownBox &box : shown)
            all << box.text;
        return all;
    }

private:
    void closeTheOpenOne()
    {
        QWidget *open = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(open); box && box->isVisible()) {
            const ShownBox seen{box->windowTitle(), box->text(), box->icon()};
            shown << seen;
            if (whileOpen)
                whileOpen(seen);
            QAbstractButton *reponse = box->button(QMessageBox::Ok);
            if (!reponse)
                reponse = answerQuestion ? answerQuestion(box) : box->escapeButton();
            reponse->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(open);
                   dialog && dialog->isVisible()) {
            if (answerFileDialog)
                answerFileDialog(dialog);
            else
                dialog->reject();
        }
    }

    QTimer timer_;
    QPointer<QFileDialog> dialogSeen_;
    QElapsedTimer sinceSeen_;
};
