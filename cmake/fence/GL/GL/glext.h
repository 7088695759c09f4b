#error "<GL/glext.h> is private to the OpenGL renderer (Framework/Code/OpenGLRenderer)"
