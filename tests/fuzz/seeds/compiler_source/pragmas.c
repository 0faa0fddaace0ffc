#pragma codeseg(MYCODE)
#pragma codeseg(OTHER)
#pragma optimize=z(4)
#pragma optimize=s(10)
#pragma warnings=off
#pragma warnings=default
#pragma memory=dataseg(MYDATA):no_init
#pragma memory=constseg(MYDATA)
#pragma memory=constseg(TABLES):iram
int t[2] = {1, 2};
#pragma memory=default
#pragma function=interrupt[3] using[1]
#pragma function=monitor interrupt
#pragma alignment(2)
#pragma bitfields=reversed
#pragma language=extended
#pragma iram 1+2
#pragma foo
int x;
