#error "<AL/alext.h> is private to the OpenAL back end (Framework/Code/OpenAL)"
