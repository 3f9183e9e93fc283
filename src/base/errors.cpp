#include "base/errors.h"

namespace err {

// Error has no base class, so a handler for std::exception does not catch it.
void raise(int number) {
    throw Error{number};
}

Text description(int number) {
    switch (number) {
    case InvalidCall:
        return u"Unzulässiger Prozeduraufruf oder ungültiges Argument";
    case Overflow:
        return u"Überlauf";
    case 7:
        return u"Nicht genügend Speicher";
    case 9:
        return u"Index außerhalb des gültigen Bereichs";
    case DivisionByZero:
        return u"Division durch Null";
    case TypeMismatch:
        return u"Typen unverträglich";
    case FileNotFound:
        return u"Datei nicht gefunden";
    case 75:
        return u"Fehler beim Zugriff auf Pfad/Datei";
    case PathNotFound:
        return u"Pfad nicht gefunden";
    case NoSuchControl:
        return u"Steuerelementfeld-Element existiert nicht";
    case InvalidPropertyValue:
        return u"Unzulässiger Eigenschaftswert";
    case NoOpener:
        return u"Kein Programm zum Öffnen der Datei gefunden";
    case OpenerFailed:
        return u"Das Programm zum Öffnen der Datei meldet einen Fehler";
    case LinkLoop:
        return u"Die Datei ist ein Verweis, der auf sich selbst zurückführt";
    default:
        return u"Anwendungs- oder objektdefinierter Fehler";
    }
}

} // namespace err
