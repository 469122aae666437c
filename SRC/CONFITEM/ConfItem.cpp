// Settings items: one typed key=value line of the settings text.
#include "CONFITEM/ConfItem.h"
