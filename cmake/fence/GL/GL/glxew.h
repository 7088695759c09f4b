#error "<GL/glxew.h> is private to the OpenGL renderer (Framework/Code/OpenGLRenderer)"
