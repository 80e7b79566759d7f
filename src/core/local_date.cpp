/*
 * A time of exactly 00:00:00 leaves the short date on its own.
 */
#include "local_date.h"

std::string TexteDate(const std::tm &quand)
{
    std::string texte = DateCourte(quand);
    if (quand.tm_hour != 0 || quand.tm_min != 0 || quand.tm_sec != 0)
        texte += ' ' + HeureLongue(quand);
    return texte;
}
