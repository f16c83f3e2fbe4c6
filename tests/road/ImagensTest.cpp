#include "Perfil.h"
