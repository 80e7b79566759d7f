/*
 * Turns a Windows system error code into a short French reason, in lower case and without a full
 * stop, for messages about files. Codes that mean the same to a user share one text, and any other
 * code is given by its number.
 */
#include "system_reason.h"

#include <windows.h>

std::string RaisonSysteme(int code)
{
    // The int is compared as a DWORD, the type of the ERROR_ constants, while the default text
    // still prints the int as it was passed.
    switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "aucun fichier ou dossier de ce nom";
    case ERROR_DIRECTORY:
        return "un élément du chemin n'est pas un dossier";
    case ERROR_ACCESS_DENIED:
        return "permission refusée";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "le fichier est utilisé par un autre programme";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return "nom de fichier incorrect";
    case ERROR_FILENAME_EXCED_RANGE:
        return "nom de fichier trop long";
    case ERROR_CANT_RESOLVE_FILENAME:
        return "trop de liens symboliques à suivre";
    case ERROR_NOT_READY:
        return "le périphérique n'est pas prêt";
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return "chemin réseau introuvable";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
        return "erreur d'entrée-sortie sur le disque ou le périphérique";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "plus de place sur le disque";
    case ERROR_WRITE_PROTECT:
        return "le disque n'accepte que la lecture";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "trop de fichiers ouverts";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "mémoire insuffisante";
    case ERROR_NOT_SAME_DEVICE:
        return "le fichier et son dossier ne sont pas sur le même disque";
    // For example, code 1234 gives "erreur système n° 1234".
    default:
        return "erreur système n° " + std::to_string(code);
    }
}
