// The program's file dialogs for table files, saving and opening alike: one place decides
// their filters and options, so that every dialog of the program behaves the same.
#pragma once

#include <QFileDialog>

// Builds a hidden file dialog for table files, owned by `parent`. A save dialog offers only
// table files and asks nothing before replacing a file; an open dialog also offers all files
// and takes only a file that exists.
QFileDialog *CreerDialogueFichier(QWidget *parent, QFileDialog::AcceptMode mode);
