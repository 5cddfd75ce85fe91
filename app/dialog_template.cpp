#include "dialog_template.h"
