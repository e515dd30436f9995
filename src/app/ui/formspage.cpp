#include "app/ui/formspage.h"
