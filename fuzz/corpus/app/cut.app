                           ZENTAR-NET APPLICATION

System Information
~~~~~~~~~~~~~~~~~~
BBS Name ---------------: The Zircon Board {ZB}
City, State ------------: Springfield, OR
SysOp's Handle ---------: Night Owl
Real Name --------------: Alex Q. Sample
Voice Phone Number -----: 555-555-0199
Number of Nodes --------: 2
Ringdown Installed -----: YES
BBS Phone Number -------: 555-555-0123
BBS Software/Version ---: Maximus 2.01
Mailer Software/Ver. ---: FrontDoor 2.02
HD Storage Size --------: 240 MB
Board Affiliations -----: 100% indie
Your Time Zone ---------: PST
Other Nets Carried -----: FidoNet, RIME
BBS Acronym ------------: zbbs

Misc. Information
~~~~~~~~~~~~~~~~~