// The service commands of the service view and the operations that serve them.
#include "service/Framehlpdsk.h"

void TFrame_HlpDsk::CloseConfirmDialog() {
    ConfirmDialog.Close();
}
