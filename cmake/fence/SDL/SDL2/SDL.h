#error "<SDL2/SDL.h> is private to the desktop layer (Framework/Code/Desktop) and the Linux dialogs"
