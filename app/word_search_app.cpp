#include "word_search_app.h"
