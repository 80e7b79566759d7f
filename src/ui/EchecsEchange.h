// What the user is told when an exchange with the controller did not go through although the
// port opened: commands that the line did not take, a table reply short of its nine values. A
// failure is never left to look like a success; the boxes are the exchanges' own (Messages.h).
#pragma once

#include <QString>

// The texts, by the counts they tell.
QString TexteEcritureIncomplete(int nonEnvoyees, int commandes);
QString TexteValeurNonEnvoyee(int index);
QString TexteCommandeNonEnvoyee();
QString TexteLectureIncomplete(int lues, int attendues);

// The whole table's write: one box for all the commands not sent, none when all were.
void SignalerEcritureIncomplete(int nonEnvoyees, int commandes);
// The write of entry `index` alone did not go out.
void SignalerValeurNonEnvoyee(int index);
// A mode, linearisation or step command did not go out.
void SignalerCommandeNonEnvoyee();
// The table reply held `lues` numbers; a box unless it held all those expected.
void SignalerLectureIncomplete(int lues, int attendues);
