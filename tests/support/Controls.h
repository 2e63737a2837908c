#pragma once
// Windows keep their controls private; tests find them as a user sees them, by the names the
// form layouts give them.
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace testsupport {

// The window's control of that object name and type; throws when it has none.
template <class T> T* control(const QWidget& window, const std::string& name)
{
    T* found = window.findChild<T*>(QString::fromStdString(name));
    if (!found)
        throw std::logic_error("no control named " + name + " in " + window.objectName().toStdString());
    return found;
}

} // namespace testsupport
