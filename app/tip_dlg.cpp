#include "tip_dlg.h"
