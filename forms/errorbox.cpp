#include "errorbox.h"

namespace quillo {

void showErrorBox(QWidget *owner, const QString &text, platform::MessageIcon icon)
{
    platform::showMessageBox({owner, text, QStringLiteral("Error!"), icon});
}

} // namespace quillo
