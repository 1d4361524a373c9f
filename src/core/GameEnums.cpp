#include "core/GameEnums.h"
