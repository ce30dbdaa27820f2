                           ZENTAR-NET APPLICATION

System Information
~~~~~~~~~~~~~~~~~~
BBS Name ---------------: value 0
City, State ------------: value 1
SysOp's Handle ---------: value 2
Real Name --------------: 100% real
Voice Phone Number -----: value 4
Number of Nodes --------: value 5
Ringdown Installed -----: value 6
BBS Phone Number -------: value 7
BBS Software/Version ---: value 8
Mailer Software/Ver. ---: value 9
HD Storage Size --------: value 10
Board Affiliations -----: value 11
Your Time Zone ---------: value 12
Other Nets Carried -----: value 13
BBS Acronym ------------: zbbs

Misc. Information
~~~~~~~~~~~~~~~~~
Best Time to Call ------: value 15
Modem Operate 24 Hrs. --: value 16
Make/Model of Modem ----: value 17
Modem Protocols --------: value 18

List of SysOps/Users who will vouch
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
Reference #1 -----------: value 19
Reference #2 -----------: value 20
Reference #3 -----------: value 21

List of the best board's you're on
~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
Board #1/Area Code -----: value 22
Board #2/Area Code -----: value 23
Board #3/Area Code -----: value 24

Send your application to Quorvale at 555-555-0142
