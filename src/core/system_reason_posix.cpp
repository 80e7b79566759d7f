/*
 * Maps common errno values to fixed French phrases, so messages read the same in any locale; any
 * other code is reported by its number.
 */
#include "system_reason.h"

#include <cerrno>

std::string RaisonSysteme(int code)
{
    switch (code) {
    case ENOENT:
        return "aucun fichier ou dossier de ce nom";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case EISDIR:
        return "ce n'est pas un fichier mais un dossier";
    // EACCES and EPERM get distinct texts: one is a refused permission, the other an operation the
    // system does not permit.
    case EACCES:
        return "permission refusée";
    case EPERM:
        return "opération non permise";
    case ELOOP:
        return "trop de liens symboliques à suivre";
    case ENAMETOOLONG:
        return "nom de fichier trop long";
    case ENXIO:
        return "aucun périphérique ne répond à ce nom";
    case ENODEV:
        return "aucun périphérique de ce type";
    case EIO:
        return "erreur d'entrée-sortie sur le disque ou le périphérique";
    case ENOSPC:
        return "plus de place sur le disque";
    case EDQUOT:
        return "quota de disque dépassé";
    case EFBIG:
        return "fichier trop grand pour le système";
    case EROFS:
        return "le disque n'accepte que la lecture";
    case ETXTBSY:
        return "le fichier est utilisé par un programme en cours";
    case EBUSY:
        return "le fichier ou le périphérique est occupé";
    // Both the per-process and the system-wide limit on open files give the same text.
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts";
    case ENOMEM:
        return "mémoire insuffisante";
    case EXDEV:
        return "le fichier et son dossier ne sont pas sur le même disque";
    case ESTALE:
        return "fichier réseau devenu inaccessible";
    case EAGAIN:
        return "ressource momentanément indisponible";
    case EINVAL:
        return "argument refusé par le système";
    // An unknown code, for example 1234, gives "erreur système n° 1234", still lowercase and
    // without a full stop.
    default:
        return "erreur système n° " + std::to_string(code);
    }
}
