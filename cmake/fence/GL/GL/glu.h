#error "<GL/glu.h> is private to the OpenGL renderer (Framework/Code/OpenGLRenderer)"
