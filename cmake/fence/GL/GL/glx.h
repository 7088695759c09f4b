#error "<GL/glx.h> is private to the OpenGL renderer (Framework/Code/OpenGLRenderer)"
