#include "application.h"
#include "native.h"
#include "startup.h"

int main(int argc, char **argv)
{
    quillo::platform::native::tuneAllocator();
    quillo::platform::Application app(argc, argv);
    return quillo::run(app);
}
