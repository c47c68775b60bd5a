; Benchmark workload for the simulator core: an endless loop mixing the
; common instruction kinds (moves, arithmetic, logic, bit tests, calls,
; MOVX, MOVC, loops) roughly as compiled C code uses them.
	ORG	0
	MOV	SP,#5FH
	MOV	DPTR,#0100H
outer:	MOV	R0,#30H
	MOV	R7,#16
fill:	MOV	A,R7
	ADD	A,#37H
	MOV	@R0,A
	MOVX	@DPTR,A
	INC	DPTR
	INC	R0
	DJNZ	R7,fill
	ACALL	sum
	MOV	B,A
	MOV	A,#5
	MUL	AB
	MOV	A,#3
	MOVC	A,@A+PC
	SJMP	next
	DB	1,2,3,4
next:	CJNE	A,#4,bits
bits:	JC	outer
	CPL	20H.0
	JB	20H.0,over
	MOV	DPTR,#0100H
over:	SJMP	outer

sum:	MOV	R0,#30H
	MOV	R6,#16
	CLR	A
	CLR	C
sloop:	ADDC	A,@R0
	XRL	A,#5AH
	RLC	A
	PUSH	ACC
	POP	ACC
	INC	R0
	DJNZ	R6,sloop
	RET
	END
