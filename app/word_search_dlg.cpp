#include "word_search_dlg.h"
