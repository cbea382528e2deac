#include "system_error_text.h"

#include <cerrno>
#include <cstring>

namespace orbelin {

std::string system_error_text(int error_number)
{
    switch (error_number) {
    case EACCES:
    case EPERM: return "geen toestemming";
    case ENOENT: return "het bestand of de map bestaat niet";
    case ENOTDIR: return "een deel van het pad is geen map";
    case EISDIR: return "het is een map, geen bestand";
    case ENOSPC: return "de schijf is vol";
#ifdef EDQUOT // not in Windows' C library
    case EDQUOT: return "het schijfquotum is bereikt";
#endif
    case EROFS: return "het bestandssysteem is alleen-lezen";
    case EIO: return "een invoer-/uitvoerfout van het apparaat";
    case EFBIG: return "het bestand is te groot";
    case ENAMETOOLONG: return "de naam is te lang";
    case ELOOP: return "te veel symbolische koppelingen na elkaar";
    case ENOMEM: return "onvoldoende geheugen";
    case EMFILE:
    case ENFILE: return "te veel geopende bestanden";
    // A name the system or the file system does not take (Windows: a device name such as
    // con or nul, a dot or space at the end, a character such as ":" or "?").
    case EINVAL:
        return "de naam is op dit systeem niet toegestaan (zoals een apparaatnaam als con of nul, een punt of "
               "spatie aan het eind, of een van de tekens : ? * < > | \")";
    case EBUSY:
    case ETXTBSY: return "het bestand is in gebruik";
    default:
        // Rare causes keep the system's own words, so that they can still be looked up.
        return "systeemfout " + std::to_string(error_number) + " (" + std::strerror(error_number) + ")";
    }
}

} // namespace orbelin
