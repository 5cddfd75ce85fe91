#include "qt_window_services.h"
