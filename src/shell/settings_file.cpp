#include "shell/settings_file.h"
