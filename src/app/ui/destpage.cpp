#include "app/ui/destpage.h"
