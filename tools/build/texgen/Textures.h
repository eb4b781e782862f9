// One painting function per texture of the town; each returns the finished picture (top row first).
#pragma once

#include "Canvas.h"

Canvas paintRoofShingles();       // roof1.jpg
Canvas paintBrickWall();          // brick006.png
Canvas paintGarageDoor();         // brick6garagedoor.png
Canvas paintStorefrontBM();       // storefrontBM.png
Canvas paintStorefrontCV();       // storefrontCV.png
Canvas paintStoreSideBM();        // storeBM.png
Canvas paintStoreSideCV();        // storeCV.png
Canvas paintCrossSign();          // crossnrm.jpg
Canvas paintMonkeyFace();         // monkeyFace.jpg
Canvas paintPowerPlant();         // powerplant.png
Canvas paintBrushedMetal();       // metal003.png
Canvas paintGorilla();            // gorillaClean.tga
Canvas paintAsphalt();            // asphalt2.png
Canvas paintGround();             // ground.png
Canvas paintParticle();           // Particle.bmp
Canvas paintTree();               // tree4.tga
